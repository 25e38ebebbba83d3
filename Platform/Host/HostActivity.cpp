/*
 * Finds the holder class, then reads its static field; either step can fail with `error`.
 */
#include "Platform/Host/HostActivity.h"

namespace Platform {

std::shared_ptr<JavaObject> HostActivity::Current(std::string& error) {
    std::shared_ptr<JavaClass> holder = JavaClass::Find(kHolderClass, error);
    return holder ? holder->GetStaticObjectField(kField, kClass, error) : nullptr;
}

}  // namespace Platform
