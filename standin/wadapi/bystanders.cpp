#include "bystanders.h"

#include <algorithm>
#include <array>

namespace wadapi {
namespace {

// Plain room talk. None of it holds a ":" or any text that the card looks for.
constexpr std::array<std::string_view, 10> roomTalk = {
    "anyone seen the new hats in the shop?",
    "brb, the kettle is on",
    "those pigs never land on their feet for me",
    "nice throw!",
    "is it me or is the chat slow tonight?",
    "I still think the pigs are loaded",
    "who is winning?",
    "back again, what did I miss?",
    "a headstand? I have never seen one in my life",
    "gg everyone",
};

constexpr std::array<std::string_view, 4> privateWords = {
    "psst, bank early tonight, the pigs are wild",
    "good luck with the pigs!",
    "fancy a chat after your game?",
    "how many points have you got?",
};

// Of the remarks, one in this many is an ESP to the player.
constexpr std::uint32_t espOneIn = 5;
// Keeps the bystanders' numbers apart from the pigs' under the same seed.
constexpr std::uint32_t bystanderStream = 0x42797374; // "Byst"

std::mt19937 seededEngine(std::uint32_t seed)
{
    std::seed_seq sequence{seed, bystanderStream};
    return std::mt19937(sequence);
}

} // namespace

Bystanders::Bystanders(std::vector<std::string> names, std::uint32_t seed, int chatterPercent)
    : m_names(std::move(names)), m_chatterPercent(std::clamp(chatterPercent, 0, 100)),
      m_engine(seededEngine(seed))
{}

bool Bystanders::isBystander(std::string_view name) const
{
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

std::optional<Remark> Bystanders::atFetch()
{
    if (m_names.empty() || below(100) >= static_cast<std::uint32_t>(m_chatterPercent))
        return std::nullopt;
    Remark remark;
    remark.speaker = m_names[below(static_cast<std::uint32_t>(m_names.size()))];
    remark.espToPlayer = below(espOneIn) == 0;
    remark.text = remark.espToPlayer ? privateWords[below(privateWords.size())]
                                     : roomTalk[below(roomTalk.size())];
    return remark;
}

} // namespace wadapi
