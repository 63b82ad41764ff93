#pragma once
// A budget report's kind by its code (the title's first four characters),
// looked up once from the title; the routines route by the code.
#include <QtCore/QString>

#include <initializer_list>

namespace budget {

// The report kinds by their code (the title's first four characters).
enum class KindCode : unsigned char {
    None, // no title, or one of no kind
    B05, B06, B07, B07b, B08, B08b, B08c, B09, B12, B13, B14, B15, B15b, B15c, B17, B19, B20, B21,
    B25, B26, B27, B28, S83, S84,
};

// The kind of a title (its first four characters, letter case ignored).
KindCode kindCodeOf(const QString& title);

// The two books of the register: the reports entered and the consolidated
// ones (their header tables "baocaoNSCD" and "TonghopbaocaoNSCD").
enum class Book : unsigned char { Entered, Summary };

// A report's title with its kind, looked up once when the title is given;
// the routines route by `kind` and store or print `text`.
struct KindTitle {
    QString text;
    KindCode kind = KindCode::None;
    KindTitle() = default;
    KindTitle(const QString& t) : text(t), kind(kindCodeOf(t)) {}
    KindTitle(const QString& t, KindCode k) : text(t), kind(k) {}
};

inline bool isOneOf(KindCode k, std::initializer_list<KindCode> set)
{
    for (KindCode c : set)
        if (c == k)
            return true;
    return false;
}

// The landscape books: one row per unit rather than one line per item.
bool isLandscapeKind(KindCode k);
// The estimates (their titles say "dự toán"): their period phrase is the
// year's whatever the period.
bool isEstimateKind(KindCode k);

} // namespace budget
