#pragma once

#include "app/scenes/art/Canvas.h"

namespace quadlo::app::scenes::art::faces {

// One face of each cube skin, drawn over the whole (square) canvas. Every face of the cube
// shows the same picture, so each reads on its own.
void BlackHole(Canvas& c);
void Cheese(Canvas& c);
void Blue(Canvas& c);
void Grey(Canvas& c);
void Green(Canvas& c);
void Orange(Canvas& c);
void Red(Canvas& c);
void Yellow(Canvas& c);
void Cow(Canvas& c);
void Rock(Canvas& c);
void Magic(Canvas& c);
void MagicCube(Canvas& c);
void Saturn(Canvas& c);
void Sun(Canvas& c);
void Box(Canvas& c);
void Pig(Canvas& c);
void Tesseract(Canvas& c);
void Apple(Canvas& c);
void Burger(Canvas& c);
void Sushi(Canvas& c);
void Goldfish(Canvas& c);
void Cat(Canvas& c);
void IceCube(Canvas& c);
void Die(Canvas& c); // the side with five, the one the die lands on
// The die's six sides on a 3 x 2 sheet (a canvas 3 wide for 2 high), left to right and top to
// bottom in the order +z, -z, +x, -x, +y, -y of a cube, with these values: opposite sides
// add up to seven and the five is on top.
inline constexpr int DieValues[6] = {6, 1, 3, 4, 5, 2};
void DieSides(Canvas& c);
void EightBall(Canvas& c);
void Football(Canvas& c);
void Tomato(Canvas& c);
void Elephant(Canvas& c);
void Cactus(Canvas& c);
void Alarm(Canvas& c);
void Castle(Canvas& c);
void Tooth(Canvas& c);
void Book(Canvas& c);
void GoldWagon(Canvas& c);
void KnockOut(Canvas& c);
void Helmet(Canvas& c);

} // namespace quadlo::app::scenes::art::faces
