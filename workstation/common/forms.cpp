/*
 * Hands out the program's single Forms, built on the first call.
 */
#include "workstation/common/forms.h"

namespace kavio {

Forms &forms()
{
    static Forms f;
    return f;
}

} // namespace kavio
