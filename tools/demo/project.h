// What the demo project contains: the layout of its sides, caps, sprites and links, shared
// by the picture generator and the writers of the control files and the page.
#ifndef TSVDEMO_PROJECT_H
#define TSVDEMO_PROJECT_H

#include <string>

// How a side line is written: "name a", "name side=l r" or "name side l r".
enum class SideLine { Angle, SideEquals, SideBlank };

struct SideEntry {
    char letter; // view_<letter>, depth_<letter>, link_<letter>
    double left, right;
    bool jpeg; // colour as JPEG, else TIFF
    SideLine line;
};

// Six sides round the full circle. The caps' axes (turned by their angles) meet the centres
// of the four wide sides, and the narrow sides sit on the caps' diagonals, so that every part
// of the cylinder that the photographs leave open lies inside the cap pictures.
constexpr SideEntry kSides[6] = {
    {'a', 15, 15, true, SideLine::Angle},      {'b', 30, 45, false, SideLine::SideEquals},
    {'c', 45, 30, true, SideLine::SideBlank},  {'d', 15, 15, false, SideLine::Angle},
    {'e', 30, 45, true, SideLine::SideEquals}, {'f', 45, 30, false, SideLine::SideBlank},
};
constexpr int kPartialSides = 3; // the partial variant: sides a to c, azimuths 0 to 180
constexpr double kPartialAngle = 180.0;

constexpr double kSideFocal = 460.9; // pixels
constexpr int kSideHeight = 768;
constexpr int kCapSize = 640;
constexpr double kTopAngle = 45.0;
constexpr double kBottomAngle = -45.0;

constexpr int kFaceSize = 768;
constexpr double kCubeTopAngle = 90.0;
constexpr int kSphereWidth = 2560, kSphereHeight = 1440;
constexpr int kHalfLinkColumns = 750;

// Photographs as a person shoots them for the editor: eight symmetric portrait shots, one
// every 45 degrees, each 60 degrees wide, each exposed a little differently.
constexpr int kPhotoCount = 8;
constexpr double kPhotoStep = 45.0, kPhotoAngle = 60.0;
constexpr double kPhotoExposure[kPhotoCount] = {1.0, 0.88, 1.1, 0.94, 1.14, 0.9, 1.05, 0.96};

// The swallow sprite.
constexpr double kBirdAzimuth = 200, kBirdElevation = 20;
constexpr int kBirdFrames = 8, kBirdDelay = 8;
constexpr uint8_t kBirdDepth = 30;

std::string side_colour_name(const SideEntry &s);
std::string side_depth_name(const SideEntry &s);
std::string side_link_name(const SideEntry &s);
bool side_link_is_palette(const SideEntry &s);

std::string demo_control_file();
std::string partial_control_file();
// The cube faces as 24-bit pictures, or as 8-bit pictures of few colours.
std::string cube_control_file(bool eightBit);
std::string about_page();
// The photographs as a project the editor opens: its sides, uncomposed.
std::string photos_control_file();
std::string photo_name(int k); // photo_1.jpg ... photo_8.jpg

#endif
