/*
 * Finds a control's place by its exact name and gives it in pixels: 1095 twips become (1095 + 7) /
 * 15 = 73.
 */
#include "cardlayout.h"

#include <algorithm>

namespace hgs {

std::optional<QRect> controlRect(QStringView name)
{
    const auto found = std::find_if(kControlPlaces.begin(), kControlPlaces.end(),
                                    [name](const ControlPlace& each) { return each.name == name; });
    if (found == kControlPlaces.end())
        return std::nullopt;
    return found->place.toPixels();
}

} // namespace hgs
