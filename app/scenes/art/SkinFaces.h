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
void Die(Canvas& c);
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
