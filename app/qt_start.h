#pragma once

// Qt's own start, as the programs with a window go through it. What Qt says
// while it starts is held back: when it cannot open the display it says a
// great deal and then aborts, where one line will do. Any other fatal start
// is told in Qt's words, and ends with status 1 all the same.

// Before the application object is made; program names the one line,
// "PROGRAM: cannot open the display ...".
void holdQtStartMessages(const char *program);

// Once it is made: what Qt said goes where Qt's messages went before.
void releaseQtStartMessages();
