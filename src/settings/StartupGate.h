#pragma once
// The gate every start passes before the main window: the password store must be
// readable, and when a password is set the user must log in.

#include <functional>

namespace lv::settings {

class CRegistryStore;

enum class GateResult { Open, Refused, StoreFailed };

// Loads the password key of store; with a password set, runs login (true = logged in).
GateResult passStartupGate(CRegistryStore& store, const std::function<bool()>& login);

} // namespace lv::settings
