#pragma once

class DialogPlayer;
class Transform;

// The dialog UI of the cafe scene (speech bubble, answers) and its DialogPlayer, built over the canvas
// at the client spot.
DialogPlayer* BuildDialogUi(Transform& canvas, Transform& clientSpot);
