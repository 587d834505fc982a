#pragma once
// Gives the whole screen back as a plain text screen: cleared in light grey on black,
// the text cursor shown, and on the terminal before the program lets go of it (Exit,
// the command interpreter).
void giveScreenBack();
