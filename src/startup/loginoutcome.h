#pragma once
// How the login window ended, for the code that opened it.
#include <QtCore/QString>

struct LoginOutcome {
    enum Kind {
        LoggedIn, // a user got in (the rights are the user's, maybe none)
        Refused,  // no one was let in: the list is lost or unreadable, or too many tries
        GaveUp,   // the user left with "Kết thúc" (or Esc)
    };
    Kind kind = GaveUp;
    // The reason of a refusal, as the window told it.
    QString told;
};
