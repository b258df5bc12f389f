/*
 * Holds one practice for the whole run, made on first call, and a secret store that is the
 * keychain store unless another was set in its place.
 */
#include "workstation/common/practice.h"

namespace kavio {

namespace {
workstation::SecretStore *g_secrets = nullptr;
} // namespace

Practice &practice()
{
    static Practice p;
    return p;
}

workstation::SecretStore &secretStore()
{
    // A store that was set wins. Otherwise a single keychain store, made on first need, serves
    // every call.
    if (g_secrets)
        return *g_secrets;
    static workstation::KeychainSecretStore keychain;
    return keychain;
}

void setSecretStore(workstation::SecretStore *store)
{
    g_secrets = store;
}

} // namespace kavio
