/*
 * Builds a UI script, one command per line, that goes from the logo through the title, settings
 * and credits to the quit question, tapping menu items by the names TitleScene gives them.
 */
#include "frame/DemoScript.h"

std::string DemoScript(const std::string& shotDir) {
    // Never left empty, since back() below needs a character.
    std::string dir = shotDir.empty() ? std::string(".") : shotDir;
    // Avoids a double slash: "out/" gives "out/01_logo.png".
    if (dir.back() == '/') dir.pop_back();
    const std::string shot = "shot " + dir + "/";
    return "# the logo, then the title\n"
           "frames 2\n" +
           shot + "01_logo.png\n" +
           "wait 0.6\n"
           "expect-scene 0\n" +
           shot + "02_title.png\n" +
           "# the settings: volumes and languages\n"
           "tap menu/system\n"
           "frames 2\n" +
           shot + "03_settings.png\n" +
           "tap system_menu/close\n"
           "frames 2\n"
           "# the credits and back\n"
           "tap menu/staff\n"
           "wait 0.2\n"
           "expect-scene 1\n" +
           shot + "04_staff.png\n" +
           "back\n"
           "wait 0.2\n"
           "expect-scene 0\n"
           "# the quit question\n"
           "back\n"
           "frames 2\n" +
           shot + "05_quit_question.png\n" + "quit\n";
}
