/*
 * Answers when the free gold may be claimed again, lowers the shown balance ahead of the server
 * and formats gold for display. It works on the shared Resources model, whose gold and claim time
 * Profile::OnResources overwrites with each server record.
 */
#include "backend/ResourceController.h"

#include "backend/Models.h"
#include "core/Signals.h"
#include "match/WallClock.h"

#include <algorithm>

namespace quadlo::backend {

namespace {
constexpr char GroupSeparator = ',';
}

std::int64_t ResourceController::SecondsSinceClaim() const
{
    return (_clock.Nanoseconds() - _resources.LastFreeClaimTime) / 1'000'000'000;
}

std::int64_t ResourceController::SecondsUntilClaim() const
{
    return FreeGoldClaimDurationSeconds - SecondsSinceClaim();
}

bool ResourceController::CanClaim() const
{
    // Strictly greater: when exactly the full duration has passed, SecondsUntilClaim gives 0 and
    // the claim opens one second later.
    return SecondsSinceClaim() > FreeGoldClaimDurationSeconds;
}

void ResourceController::ReduceGoldLocal(std::int64_t amount)
{
    _resources.Gold -= amount;
    _bus.Fire(core::ModelChange(core::ModelChange::Kind::Resources));
}

std::string ResourceController::GetGoldAsString() const
{
    return FormatGold(_resources.Gold);
}

std::string ResourceController::FormatGold(std::int64_t value)
{
    if (value == 0)
        return "0";
    // Digits of the magnitude, built from the unsigned value so that the lowest int64 fits.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits;
    while (magnitude > 0) {
        digits.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    }
    if (digits.size() < 2)
        digits.push_back('0');
    std::string text;
    // Digits run from the lowest up, so separators count from the right: 1234567 is built as
    // "765,432,1" and reversed to "1,234,567". A lone 5 was padded and gives "05".
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 3 == 0)
            text.push_back(GroupSeparator);
        text.push_back(digits[i]);
    }
    if (value < 0)
        text.push_back('-');
    std::reverse(text.begin(), text.end());
    return text;
}

} // namespace quadlo::backend
