#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "townsfolk/Dialog.h"

// The tutorial's character as the scenes wire her: "Babka" with her picture, and a speech bubble
// with its text on a canvas of its own. Made inside a build scope, as a scene makes her.
inline Dialog* AddTutorCharacter() {
    GameObject* character = GameObject::Create("Babka");
    GameObject* image = GameObject::Create("Image", &character->transform);
    auto* sr = image->AddComponent<SpriteRenderer>();
    GameObject* canvas = GameObject::Create("BubbleCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* bubble = GameObject::Create("Bubble", &canvas->transform);
    Text* text = GameObject::Create("Text", &bubble->transform)->AddComponent<Text>();
    auto* dialog = character->AddComponent<Dialog>();
    dialog->characterImage = sr;
    dialog->bubble = bubble;
    dialog->textBox = text;
    return dialog;
}
