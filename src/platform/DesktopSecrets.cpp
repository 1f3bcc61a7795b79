#include "platform/DesktopSecrets.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace lv::platform::desktop_secrets {

namespace {

constexpr const char* kServiceName = "org.freedesktop.secrets";
// Each question to the bus while finding out whether the service is there.
constexpr int kProbeCallMs = 1000;
constexpr auto kProbeLimit = std::chrono::milliseconds(2000);
// A call that unlocks the keyring shows the desktop's own prompt and waits for the
// user; longer than that is a keyring that cannot be reached, and the file serves.
constexpr auto kCallLimit = std::chrono::seconds(15);
// How long a cancelled call gets to end before it is left to end on its own.
constexpr auto kCancelGrace = std::chrono::milliseconds(200);

// Runs work on a thread of its own and waits for it at most limit, then cancels it.
// The cancel is not enough: a bus that takes a call and never answers holds GDBus's
// own first call ("Hello") for its 25 s timeout whatever the cancellable says, so a
// call still running after a short grace is left to end alone, and nullopt returned.
template <typename T>
std::optional<T> runBounded(std::chrono::milliseconds limit, std::function<T(GCancellable*)> work)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable finished;
        std::optional<T> result;
        GCancellable* cancellable = g_cancellable_new();
        ~Shared() { g_object_unref(cancellable); }
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        T result = work(shared->cancellable);
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->finished.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    const auto done = [&] { return shared->result.has_value(); };
    if (!shared->finished.wait_for(lock, limit, done)) {
        g_cancellable_cancel(shared->cancellable);
        if (!shared->finished.wait_for(lock, kCancelGrace, done))
            return std::nullopt;
    }
    return std::move(shared->result);
}

const SecretSchema& schema()
{
    static const SecretSchema made = [] {
        SecretSchema s{};
        s.name = "org.lorvane.CardDAV";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"server", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return made;
}

Result timedOut() { return {false, std::nullopt, "no answer from the secret service"}; }

// Takes a GError's message and frees it.
std::string takeMessage(GError* error)
{
    std::string text = error && error->message ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    return text;
}

// Calls a method of the bus itself that returns one value; nullptr on failure.
GVariant* askBus(GDBusConnection* bus, const char* method, GVariant* parameters, const char* replyType,
                 GCancellable* cancellable)
{
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, parameters, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
                                       kProbeCallMs, cancellable, nullptr);
}

bool serviceOwned(GDBusConnection* bus, GCancellable* cancellable)
{
    GVariant* reply = askBus(bus, "NameHasOwner", g_variant_new("(s)", kServiceName), "(b)", cancellable);
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned != FALSE;
}

bool serviceActivatable(GDBusConnection* bus, GCancellable* cancellable)
{
    GVariant* reply = askBus(bus, "ListActivatableNames", nullptr, "(as)", cancellable);
    if (!reply)
        return false;
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    bool found = false;
    const gchar* name = nullptr;
    while (!found && g_variant_iter_next(names, "&s", &name))
        found = g_strcmp0(name, kServiceName) == 0;
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return found;
}

} // namespace

bool available()
{
    // Without an address GLib would try to start a bus of its own through X11.
    const char* variable = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!variable || !*variable)
        return false;
    const std::string address = variable;
    const auto there = runBounded<bool>(kProbeLimit, [address](GCancellable* cancellable) {
        // A private connection: the shared one ends the process when the bus goes away.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                              | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable, nullptr);
        if (!bus)
            return false;
        const bool found = serviceOwned(bus, cancellable) || serviceActivatable(bus, cancellable);
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        return found;
    });
    return there.value_or(false);
}

Result store(const std::string& server, const std::string& user, const std::string& password)
{
    const auto result = runBounded<Result>(kCallLimit, [server, user, password](GCancellable* cancellable) {
        const std::string label = "Lorvane CardDAV " + user + "@" + server;
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(
            &schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), cancellable, &error, "server",
            server.c_str(), "user", user.c_str(), static_cast<const char*>(nullptr));
        if (!stored)
            return Result{false, std::nullopt, takeMessage(error)};
        return Result{true, std::nullopt, {}};
    });
    return result.value_or(timedOut());
}

Result lookup(const std::string& server, const std::string& user)
{
    const auto result = runBounded<Result>(kCallLimit, [server, user](GCancellable* cancellable) {
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(&schema(), cancellable, &error, "server", server.c_str(), "user",
                                                   user.c_str(), static_cast<const char*>(nullptr));
        if (error)
            return Result{false, std::nullopt, takeMessage(error)};
        Result r{true, std::nullopt, {}};
        if (found) {
            r.password = std::string(found);
            // Wipes the copy libsecret handed out before freeing it.
            secret_password_free(found);
        }
        return r;
    });
    return result.value_or(timedOut());
}

Result clear(const std::string& server, const std::string& user)
{
    const auto result = runBounded<Result>(kCallLimit, [server, user](GCancellable* cancellable) {
        GError* error = nullptr;
        secret_password_clear_sync(&schema(), cancellable, &error, "server", server.c_str(), "user", user.c_str(),
                                   static_cast<const char*>(nullptr));
        if (error)
            return Result{false, std::nullopt, takeMessage(error)};
        return Result{true, std::nullopt, {}};
    });
    return result.value_or(timedOut());
}

} // namespace lv::platform::desktop_secrets
