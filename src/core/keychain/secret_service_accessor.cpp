/*
 * Keyring access over libsecret's Secret Service: open connects once and wraps the connection in
 * an item handle bound to one service and account. Each read, write and remove rebuilds the
 * attribute table from those strings and makes one synchronous libsecret call. A GError becomes
 * its message, and "nothing matched" becomes a missing item.
 */
#include "core/keychain/secret_service_accessor.hpp"

#include <libsecret/secret.h>

namespace quillomore::keychain {
namespace {

// Built on the first call and shared by every item for the life of the process.
const SecretSchema* generic_schema() {
    // Matched by attributes only, so an item another tool stored under the same service and
    // account is found too.
    static const SecretSchema* schema =
        secret_schema_new("org.freedesktop.Secret.Generic", SECRET_SCHEMA_DONT_MATCH_NAME, "service",
                          SECRET_SCHEMA_ATTRIBUTE_STRING, "account", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
    return schema;
}

// Takes ownership of error and frees it, so the caller must not touch error afterwards; a null
// error or message gives the fallback text.
std::string take_message(GError* error, const char* otherwise) {
    std::string out = error != nullptr && error->message != nullptr ? error->message : otherwise;
    if (error != nullptr) g_error_free(error);
    return out;
}

// Owns the attribute table and unrefs it at scope exit; copying is deleted so the table is
// released once.
struct Attributes {
    GHashTable* table;
    Attributes(const std::string& service, const std::string& account)
        : table(secret_attributes_build(generic_schema(), "service", service.c_str(), "account", account.c_str(),
                                        nullptr)) {}
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

class SecretServiceItem final : public ItemHandle {
public:
    SecretServiceItem(SecretService* service, std::string service_name, std::string account)
        : service_(service), service_name_(std::move(service_name)), account_(std::move(account)) {}
    // Drops the connection reference that open handed to this item.
    ~SecretServiceItem() override { g_object_unref(service_); }

    Result<std::string, AccessError> read() override {
        Attributes attrs(service_name_, account_);
        GError* error = nullptr;
        // No error and no value means nothing matched, reported as a missing item rather than a
        // failure.
        SecretValue* value = secret_service_lookup_sync(service_, generic_schema(), attrs.table, nullptr, &error);
        if (error != nullptr) return err(AccessError{false, take_message(error, "lookup failed")});
        if (value == nullptr) return err(AccessError{true, "no such item"});
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        // Copied with its explicit length before the value is released.
        std::string secret(bytes, length);
        secret_value_unref(value);
        return secret;
    }

    Result<void, AccessError> write(const std::string& secret) override {
        Attributes attrs(service_name_, account_);
        SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
        GError* error = nullptr;
        // An item with the same attributes in the default collection is updated in place; the
        // value is released whether or not the store succeeded.
        const gboolean stored =
            secret_service_store_sync(service_, generic_schema(), attrs.table, SECRET_COLLECTION_DEFAULT,
                                      "Quillomore AI provider key", value, nullptr, &error);
        secret_value_unref(value);
        if (!stored) return err(AccessError{false, take_message(error, "store failed")});
        return {};
    }

    Result<void, AccessError> remove() override {
        Attributes attrs(service_name_, account_);
        GError* error = nullptr;
        const gboolean cleared = secret_service_clear_sync(service_, generic_schema(), attrs.table, nullptr, &error);
        if (error != nullptr) return err(AccessError{false, take_message(error, "delete failed")});
        // FALSE without an error means no item matched; remove in the keychain treats that as
        // success.
        if (!cleared) return err(AccessError{true, "no such item"});
        return {};
    }

private:
    SecretService* service_;
    std::string service_name_;
    std::string account_;
};

class SecretServiceAccessor final : public Accessor {
public:
    Result<std::unique_ptr<ItemHandle>, std::string> open(std::string_view service,
                                                          std::string_view account) override {
        GError* error = nullptr;
        // A null connection is the only failure checked; the session is opened so secrets can be
        // transferred.
        SecretService* connection = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (connection == nullptr) return err(take_message(error, "the Secret Service is not available"));
        return std::unique_ptr<ItemHandle>(
            std::make_unique<SecretServiceItem>(connection, std::string(service), std::string(account)));
    }
};

}  // namespace

std::shared_ptr<Accessor> make_secret_service_accessor() { return std::make_shared<SecretServiceAccessor>(); }

}  // namespace quillomore::keychain
