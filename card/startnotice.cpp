/*
 * Passes a notice to the card along with a callback that stores the told flag, so a later call
 * shows it again while that flag is unset.
 */
#include "startnotice.h"

#include "card.h"
#include "cardsettings.h"
#include "cardtexts.h"

#include <optional>
#include <string>
#include <utility>

namespace hgs {

void tellAtStart(Card& card, CardSettings& settings, bool playsInBuiltInRoom,
                 std::function<void(std::u16string_view problem)> recordFailed,
                 std::u16string_view notice)
{
    if (!playsInBuiltInRoom || settings.builtInRoomTold())
        return;
    // The callback can run after this function returns, so it owns recordFailed.
    card.tell(std::u16string(notice), [&settings, recordFailed = std::move(recordFailed)] {
        if (const std::optional<std::u16string> problem = settings.setBuiltInRoomTold())
            recordFailed(*problem);
    });
}

} // namespace hgs
