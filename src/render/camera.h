#pragma once

// World units; 100 pixels per unit at zoom 1.
extern float camera_position_x;
extern float camera_position_y;
extern float camera_zoom;
