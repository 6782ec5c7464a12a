#pragma once
// The user-interface model: canvas, element rectangles, texts, images, sliders and buttons.
// It holds what the UI shows and does; the renderer reads it to draw and changes nothing.

#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
