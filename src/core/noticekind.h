#pragma once
// The kinds of message the message dialog shows, each with its buttons and
// answers. A caller names the kind; the dialog alone knows how it looks.

enum class NoticeKind {
    Ok,           // "&OK", the button that has the focus; answer "ok"
    YesNo,        // "&Có" (focus) and "&Không"; answers "yes" / "no"
    PeriodChoice, // the report periods with "Lập BC", "Xoá BC", "Thôi";
                  // answers "lap <period>", "xoa <period>", "no"
    Notice,       // no buttons: shown without waiting until dismissed
};

// Whether the user answers it (the dialog is shown modally).
constexpr bool isQuestion(NoticeKind kind) { return kind != NoticeKind::Notice; }
