#include "view/UIBlurredPlayer.h"

#include "engine/Random.h"
#include "engine/ui/Image.h"

namespace quadlo::view {
namespace {

void Pick(engine::ui::Image* image, const std::vector<engine::render::Picture>& pictures, engine::Random& random)
{
    if (!image || pictures.empty())
        return;
    image->SetPicture(pictures[static_cast<std::size_t>(random.Range(0, static_cast<int>(pictures.size())))]);
}

} // namespace

void UIBlurredPlayer::Update(const engine::Time& time)
{
    // A hidden object gets no frames, so the pick for "after it was hidden" happens as it
    // shows again, before anything is drawn.
    if (!_shown.JustActivated(time))
        return;
    if (_firstShow)
        _firstShow = false;
    else
        Shuffle();
}

void UIBlurredPlayer::Shuffle()
{
    if (!_random)
        return;
    Pick(Flag, Flags, *_random);
    Pick(Name, Names, *_random);
}

} // namespace quadlo::view
