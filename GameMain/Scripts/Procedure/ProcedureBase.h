#pragma once
// The game's procedure base.

#include "Platform/Framework/Procedure.h"

namespace Zolvex {

class ProcedureBase : public Platform::Procedure {
public:
    /// Whether the procedure may use the host's native dialogs; no game procedure does.
    virtual bool UseNativeDialog() const { return false; }
};

}  // namespace Zolvex
