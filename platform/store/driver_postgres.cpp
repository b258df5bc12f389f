#include "../errors.h"
#include "driver.h"
#include "messages.h"

namespace store {

std::unique_ptr<Driver> createPostgresDriver()
{
    throw EngineError(QStringLiteral("Le moteur PostgreSQL n'est pas disponible dans cette version."));
}

} // namespace store
