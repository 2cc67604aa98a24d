#include "render/camera.h"

float camera_position_x = 0.0f;
float camera_position_y = 0.0f;
float camera_zoom = 1.0f;
