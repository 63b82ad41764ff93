#pragma once
// What the model tests of the voucher window share: the hand on the window,
// the fixture that opens it, the mode check after a command, the stored list
// compared with the model (the carry told by a write), the paging of the list
// to a voucher, and the steps of "&Sửa" and "&Xoá" around each test's own
// typing. A test's model and its `compare(model, after)` (found by the
// model's namespace) stay its own.
#include "model/common.h"
#include "vouchers/frmnap.h"
#include "support/voucherprobe_ui.h"

#include <ostream>
#include <string>

namespace voucherwindow {

// The window: the hand on it.
struct Window {
    modelcheck::Hand* hand = nullptr;
    frmnap* w() const { return frmnap::instance(); }
};

// The window's mode word after a command, as it must be.
inline void expectMode(Window& sut, const char* mode, const std::string& what)
{
    modeltest::expectMode(sut.w() ? sut.w()->modeText() : QStringLiteral("(closed)"), mode, what, sut.hand->messages);
}

// A write of the postings of a year carried already says the carry is out of
// date (`told`: the change it names; the year the fixture made the working
// one); a cancel says nothing.
template <class Model>
void check(const Model& after, Window& sut, const std::string& what, const QString& told = {})
{
    modeltest::expectNoDifference(modeltest::withCarry(compare(after, QString::fromStdString(what)), sut.hand->messages,
                                                       modeltest::carryMessage(told, G().gNamLamViec.toInt()),
                                                       !told.isEmpty()),
                                  sut.hand->messages);
}

// Each amount beyond the largest a cell takes typed in a command told once
// that it is refused (`refused` times in all).
inline void expectRefusals(Window& sut, int refused, const std::string& what)
{
    const qsizetype told = sut.hand->messages.count(modeltest::largestMessage());
    if (told != refused)
        modelcheck::fail(what + ": \"" + modeltest::largestMessage().toStdString() + "\" told " + std::to_string(told) +
                         " times, predicted " + std::to_string(refused) + " (messages: " +
                         sut.hand->messages.join(QStringLiteral(" / ")).toStdString() + ")");
}

// Pages the list shown to the voucher `code` with PgUp and PgDn from the lines.
inline bool goTo(Window& sut, const QString& code)
{
    frmnap* w = sut.w();
    sut.hand->type(QStringLiteral("<Click:DBGridchitietct:0:12>"));
    const int n = VoucherWindowProbe::view(w, "Data1").recordCount();
    for (int i = 0; i < n && control<QLineEdit>(w, "txtSohieuct")->text() != code; ++i)
        sut.hand->type(QStringLiteral("<PgUp>"));
    for (int i = 0; i < n && control<QLineEdit>(w, "txtSohieuct")->text() != code; ++i)
        sut.hand->type(QStringLiteral("<PgDn>"));
    return control<QLineEdit>(w, "txtSohieuct")->text() == code;
}

// The voucher `code` found by `find` (which pages the list to it) and opened
// with "&Sửa".
template <class Find>
void startEdit(Window& sut, const std::string& code, Find find)
{
    sut.hand->clear();
    if (!find())
        modelcheck::fail(code + " is not found by paging the list");
    sut.hand->answerQuestions = QStringLiteral("no");
    sut.hand->type(QStringLiteral("<A-s>"));
    expectMode(sut, "sua", "\"Sửa\"");
}

// An edit saved with "&Ghi", or given up with "&Huỷ" (its question answered "Có").
inline void endEdit(Window& sut, bool cancel)
{
    sut.hand->answerQuestions = cancel ? QStringLiteral("yes") : QStringLiteral("no");
    sut.hand->type(cancel ? QStringLiteral("<A-h>") : QStringLiteral("<A-g>"));
    expectMode(sut, "xem", cancel ? "\"Huỷ sửa\"" : "the edit's save");
}

// The voucher `code` found by `find` and deleted with "&Xoá", its question
// answered "Có".
template <class Find>
void deleteFound(Window& sut, const std::string& code, Find find)
{
    sut.hand->clear();
    if (!find())
        modelcheck::fail(code + " is not found by paging the list");
    sut.hand->answerQuestions = QStringLiteral("yes");
    sut.hand->type(QStringLiteral("<A-x>"));
    expectMode(sut, "xem", "the delete");
}

// The delete command of a test whose model holds `vouchers` and the change
// `stamp`: the saved voucher `which` deleted, its question answered "Có".
// `Self` (the test's command) names it (kName, kTally in the tally), counts
// it (tally()) and
// finds the voucher (code(v), goTo(sut, v)).
template <class Model, class Self>
struct Delete : rc::state::Command<Model, Window> {
    int which = 0;
    explicit Delete(const Model& m) : which(*modeltest::genIndex(int(m.vouchers.size()))) {}
    explicit Delete(int w) : which(w) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.vouchers.size()); }
    void apply(Model& m) const override
    {
        m.vouchers.removeAt(which);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        Self::tally().count(Self::kTally);
        const auto& v = m.vouchers[which];
        deleteFound(sut, Self::code(v), [&] { return Self::goTo(sut, v); });
        check(this->nextState(m), sut, "a delete", QStringLiteral("Chứng từ vừa xoá"));
    }
    void show(std::ostream& os) const override { os << "std::make_shared<" << Self::kName << ">(" << which << "),"; }
};

// An edit command as the printed sequences spell it (`show(change)` is the
// test's own, found by the change's namespace).
template <class Change>
void showEdit(std::ostream& os, const char* command, const char* change, int which, const QList<Change>& changes,
              bool cancel)
{
    os << "std::make_shared<" << command << ">(" << which << ", QList<" << change << ">{";
    for (const Change& c : changes)
        os << show(c) << ", ";
    os << "}, " << (cancel ? "true" : "false") << "),";
}

// The working year of a model holding `year` (InYear's, 0 before it): the
// fixture's, 2015, unless chosen.
template <class Model>
int workingYear(const Model& m)
{
    return m.year ? m.year : modeltest::kCommonYear;
}

// The sequence's working year, its first command, in a model holding `year`
// and `vouchers`: the fixture makes it the year the window works in
// (WindowModel::beforeSequence), a common or a leap one, drawn for each
// sequence.
template <class Model>
struct InYear : rc::state::Command<Model, Window> {
    int year = modeltest::kCommonYear;
    explicit InYear(const Model&) : year(*modeltest::genWorkingYear()) {}
    explicit InYear(int y) : year(y) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(m.year == 0 && m.vouchers.empty()); }
    void apply(Model& m) const override { m.year = year; }
    void run(const Model&, Window&) const override
    {
        if (G().gNamLamViec != QString::number(year))
            modelcheck::fail("the working year is " + G().gNamLamViec.toStdString() + ", not " + std::to_string(year));
    }
    void show(std::ostream& os) const override { os << "std::make_shared<InYear>(" << year << "),"; }
};

// The fixture: the voucher window opened from the main window's toolbar,
// left in view at the end.
template <class Model>
class WindowModel : public modeltest::WindowModel<Model, Window> {
protected:
    using Commands = typename modeltest::WindowModel<Model, Window>::Commands;
    // The working year of the sequence: its InYear's, else the fixture's.
    void beforeSequence(const Commands& commands) override
    {
        year_ = modeltest::kCommonYear;
        if (!commands.empty())
            if (const auto* y = dynamic_cast<const InYear<Model>*>(commands.front().get()))
                year_ = y->year;
    }
    // The sequence's year made the one the window works in (today in it),
    // its balances carried to the next year already.
    void workInYear()
    {
        G().gNamLamViec = QString::number(year_);
        VoucherWindowProbe::setTodayForTesting(QDate(year_, 6, 15));
        modeltest::markBalancesCarried(year_);
    }
    int year_ = modeltest::kCommonYear;

    void openVouchers() { this->main->tbStandard_ButtonClick(QStringLiteral("nap")); }
    QWidget* window() const override { return frmnap::instance(); }
    Window sut() override { return Window{this->hand_.get()}; }
    void closeWindows() override
    {
        if (frmnap* f = frmnap::instance())
            VoucherWindowProbe::setMode(f, vouchers::DraftMode::View);
    }
};

} // namespace voucherwindow
