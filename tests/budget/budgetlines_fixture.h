#pragma once
// The finance, reference and work files of 2015 fresh from the templates,
// attached to the run's session, with helpers that write scratch lines of a
// report being entered (texts and numbers as the grid leaves them) and read
// a line back by its code.
#include "budget/budgetamounts.h"
#include "budget/budgetlines.h"
#include "support/yearfiles.h"

namespace budgettest {

class Fixture : public testsupport::YearFiles {
protected:
    void SetUp() override
    {
        resetRun();
        G().gThuMucChuongTrinh = pf.path();
        G().gNamLamViec = QStringLiteral("2015");
        attach(db::schema::Finance, copyTemplate("TCCDgoc.MDB", pf.data() + QStringLiteral("/TCCD2015.MDB")),
               &SharedState::gDbTaiChinh);
        attach(db::schema::Reference, copyTemplate("HTTKgoc.MDB", pf.data() + QStringLiteral("/HT2015.MDB")),
               &SharedState::gDbThamKhao);
        attach(db::schema::Work, copyTemplate("HTgoc.MDB", pf.data() + QStringLiteral("/HT.MDB")), &SharedState::gDbHTLocal);
    }
    void TearDown() override { resetRun(); }

    // A scratch line; `figures` maps amount columns ("Soquyettoan") to shown
    // texts ("5.000"), the number following the text.
    qint64 line(const QString& item, const QString& sub, int stt, const QMap<QString, QString>& figures = {},
                const QString& text = QStringLiteral("x"))
    {
        QVariantMap row{{QStringLiteral("masomuc"), item},
                        {QStringLiteral("masotieumuc"), sub},
                        {QStringLiteral("stt"), stt},
                        {QStringLiteral("chitieu"), text}};
        for (auto it = figures.begin(); it != figures.end(); ++it) {
            row[QStringLiteral("Str") + it.key()] = it.value();
            row[it.key()] = budget::numberOfText(it.value());
        }
        return insert(db::schema::Work, QStringLiteral("chitieuNSCDtemp"), row);
    }
    // The shown text of a column of the first line of a code ("24-00", "I - A", "49").
    QString shown(const QString& code, const QString& column = QStringLiteral("Soquyettoan"))
    {
        const auto [item, sub] = split(code);
        return text(QStringLiteral("SELECT Str%1 FROM work.chitieuNSCDtemp WHERE masomuc = ?%2 ORDER BY stt, id LIMIT 1")
                        .arg(column, sub.isNull() ? QString() : QStringLiteral(" AND masotieumuc = ?")),
                    sub.isNull() ? db::Params{item} : db::Params{item, sub});
    }
    QVariant stored(const QString& code, const QString& column = QStringLiteral("Soquyettoan"))
    {
        const auto [item, sub] = split(code);
        return scalar(QStringLiteral("SELECT %1 FROM work.chitieuNSCDtemp WHERE masomuc = ?%2 ORDER BY stt, id LIMIT 1")
                          .arg(column, sub.isNull() ? QString() : QStringLiteral(" AND masotieumuc = ?")),
                      sub.isNull() ? db::Params{item} : db::Params{item, sub});
    }
    // Every line's shown texts of one column, "item-sub=text", in view order.
    QStringList column(const QString& col = QStringLiteral("Soquyettoan"))
    {
        return rows(QStringLiteral("SELECT masomuc || '-' || masotieumuc || '=' || ifnull(Str%1, '') FROM "
                                   "work.chitieuNSCDtemp ORDER BY stt, id")
                        .arg(col));
    }
    budget::LineContext arith(const QString& title, WindowMode mode = WindowMode::New,
                            const QString& kp = QStringLiteral("2"), const QString& dp = QStringLiteral("30"))
    {
        return budget::lineContext(s, title, mode, kp, dp);
    }

private:
    static std::pair<QString, QString> split(const QString& code)
    {
        if (!code.contains(u'-'))
            return {code, QString()};
        return {code.left(2).trimmed(), code.right(2).trimmed()};
    }
};

} // namespace budgettest
