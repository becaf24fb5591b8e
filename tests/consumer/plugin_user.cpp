// SPDX-License-Identifier: MIT
// Calls the plugin, which holds the static library: the first state after
// seed 1 is the multiplier, 16807. Ends with 0 if so.
#include <cstdint>
#include <cstdio>

extern "C" std::uint32_t kalmir_consumer_plugin_draw();

int main() {
    const std::uint32_t state = kalmir_consumer_plugin_draw();
    if (state == 16807u) return 0;
    static_cast<void>(std::fprintf(stderr, "consumer: the plugin drew %u, expected 16807\n", state));
    return 1;
}
