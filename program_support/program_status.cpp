// SPDX-License-Identifier: MIT
#include "program_support/program_status.h"

#include "console/console_stream.h"

namespace kalmir::program_support {

int status_after_output(int status) {
    console.flush();
    if (console.failed()) {
        report_write_error(console.error_number());
        return lost_output_status;
    }
    return status;
}

}  // namespace kalmir::program_support
