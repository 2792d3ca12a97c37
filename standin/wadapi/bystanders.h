#pragma once
// The other avatars of the built-in room. Now and then, when the chat is fetched, one of them
// says something, and once in a while one sends the player an ESP, so that the room goes on
// between the player's sends. Seeded apart from the pigs: the same seed gives the same remarks
// at the same fetches, and the remarks never change a throw.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace wadapi {

struct Remark {
    std::string speaker;
    std::string_view text;
    bool espToPlayer = false; // a private message to the player rather than a line to the room
};

class Bystanders {
public:
    // `chatterPercent`: in how many fetches of a hundred a bystander speaks, 0 to 100.
    Bystanders(std::vector<std::string> names, std::uint32_t seed, int chatterPercent);

    const std::vector<std::string>& names() const { return m_names; }
    bool isBystander(std::string_view name) const;

    // What is said as the chat is fetched, if anything.
    std::optional<Remark> atFetch();

private:
    std::uint32_t below(std::uint32_t bound) { return m_engine() % bound; }

    std::vector<std::string> m_names;
    int m_chatterPercent;
    // Picks are taken from the raw numbers, which std::mt19937 gives alike on every standard
    // library, unlike the distributions.
    std::mt19937 m_engine;
};

} // namespace wadapi
