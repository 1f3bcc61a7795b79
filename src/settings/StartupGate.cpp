/*
 * Decides whether a start may go on from the password state; login runs only when a password is
 * set, and its false becomes Refused.
 */
#include "settings/StartupGate.h"

#include "settings/PasswordStore.h"

namespace lv::settings {

GateResult passStartupGate(CRegistryStore& store, const std::function<bool()>& login)
{
    switch (hasPassword(store)) {
    case PasswordState::StoreFailed:
        return GateResult::StoreFailed;
    case PasswordState::None:
        return GateResult::Open;
    case PasswordState::Set:
        break;
    }
    return login() ? GateResult::Open : GateResult::Refused;
}

} // namespace lv::settings
