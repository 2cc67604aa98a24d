#include "scripting/event_bus.h"

void ApplyPendingSubscriptions() {}
