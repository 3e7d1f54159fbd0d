/*
 * Keeps the one Organizer, built at the first call and handed out by reference, so callers see
 * each other's changes.
 */
#include "core/Organizer.h"

namespace core {

Organizer &organizer()
{
    static Organizer values;
    return values;
}

} // namespace core
