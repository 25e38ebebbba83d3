namespace App {
const char* Version() { return ZOLVEX_VERSION; }
}  // namespace App
