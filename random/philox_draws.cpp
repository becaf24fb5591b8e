// SPDX-License-Identifier: MIT
// The generators' draws from a Philox engine that the base class serves: a
// caller's next() run on the engine lent to the calling thread, and the
// counted and checked draws of a Philox replication.
#include <stdexcept>
#include <string>

#include "random/philox_engine.h"
#include "random/random_generator.h"

namespace kalmir {

extended RandomGenerator::next(PhiloxEngine& engine) {
    // next() with the engine lent to this thread only; its unit draws take
    // the engine's values directly, so the engine holds what next() drew
    // however next() ends. An earlier loan of the thread comes back after.
    class Lend {
    public:
        explicit Lend(PhiloxEngine& engine) noexcept : source_{0u, &engine}, kept_(detail::lent_source) {
            detail::lent_source = &source_;
        }
        ~Lend() { detail::lent_source = kept_; }
        Lend(const Lend&) = delete;
        Lend& operator=(const Lend&) = delete;

    private:
        detail::LentSource source_;
        detail::LentSource* kept_;
    };
    const Lend lend(engine);
    return next();
}

extended RandomGenerator::next(PhiloxReplicationEngine& replication) {
    return replication.draw(*this);
}

extended PhiloxReplicationEngine::draw(RandomGenerator& generator) {
    // Drawn from a copy, which becomes the engine only once it is known to
    // keep to the length. A variate takes far fewer than 2^64 draws, so the
    // distance is the count.
    PhiloxEngine drawn = engine_;
    const extended variate = generator.next(drawn);
    const std::uint64_t draws = drawn - engine_;
    if (draws > length_ - used_) overrun(draws);
    engine_ = drawn;
    used_ += draws;
    return variate;
}

void PhiloxReplicationEngine::overrun_fill(std::size_t values) const {
    throw std::out_of_range("kalmir::PhiloxReplicationEngine: replication " + std::to_string(index_) +
                            ", of length " + std::to_string(length_) + " draws, " + std::to_string(used_) +
                            " draws made: refused a fill of " + std::to_string(values) +
                            " values, which would take more than the " + std::to_string(length_ - used_) +
                            " draws left");
}

template <class Value>
void PhiloxReplicationEngine::counted_fill(RandomGenerator& generator, std::span<Value> values) {
    // The whole fill from a copy, counted by the distance: exact, as the
    // draws of any fill a program can make are far below 2^64.
    PhiloxEngine filled = engine_;
    generator.fill(filled, values);
    const std::uint64_t draws = filled - engine_;
    if (draws > length_ - used_) overrun_fill(values.size());
    engine_ = filled;
    used_ += draws;
}

void PhiloxReplicationEngine::fill(RandomGenerator& generator, std::span<float> values) {
    counted_fill(generator, values);
}
void PhiloxReplicationEngine::fill(RandomGenerator& generator, std::span<double> values) {
    counted_fill(generator, values);
}

}  // namespace kalmir
