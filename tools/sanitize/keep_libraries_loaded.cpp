// Linked into every program of the sanitized build (ZOLVEX_SANITIZE): libraries stay loaded
// until the process ends. The leak check runs at exit and treats the globals of every loaded
// library as roots; a library unloaded before that (the GL driver, which the EGL display
// unloads on shutdown, keeps its one-time set-up in its globals) would leave that memory
// reported as leaked from an unknown module. Kept loaded, the driver's memory is reachable,
// and any real leak in a library is reported with the library's name.
//
// The program's own definition takes precedence over the C library's for every library that
// calls dlclose, once the linker exports it (--export-dynamic-symbol=dlclose).

extern "C" int dlclose(void*) { return 0; }
