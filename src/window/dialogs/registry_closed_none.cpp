#include "registry_closed.h"

// No registry to close: nothing written through it can reach the user.
CurrentUserRegistryClosed::CurrentUserRegistryClosed() : closed_(true) {}
CurrentUserRegistryClosed::~CurrentUserRegistryClosed() = default;
