#pragma once
// Print data of a saved voucher: the slips its lines and kind call for, in
// their fixed order (cash receipt and payment slips, stock slip, bank slip,
// journal vouchers), and for each slip what its layout is given: the layout
// file, the preview title, the formula entries, the rows it reads and where
// its preview goes. Windowless: the voucher window hands the slips to its
// print control one by one.
#include "platform/db/session.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

struct RunContext;

namespace voucherprint {

// Texts of the voucher window's header boxes, as shown.
struct VoucherHeader {
    qint64 id = 0;
    QString loaiCT;          // TxtloaiCT
    QString sohieuct;        // txtSohieuct
    QString ngayct;          // Txtngayct, "dd/mm/yyyy"
    QString nguoigiaodich;   // Txtnguoigiaodich
    QString diachidienthoai; // Txtdiachidienthoai
    QString noidunggiaodich; // Txtnoidunggiaodich
    QString soctgoc;         // Txtsoctgoc
    QString tennganhang;     // Txttennganhang
    QString taikhoan;        // Txttaikhoan
    QString masonsnn;        // Txtmasonsnn
    QString makhobac;        // Txtmakhobac
};

// Posting flags of the voucher window.
struct PostingFlags {
    bool InPhieuThu = false;
    bool InPhieuChi = false;
    bool InPhieuVatTu = false;
    bool LaPhieuNhapVatTu = false; // kept between scans
    bool CoTangTaiSan = false;
    bool CoGiamTaiSan = false;
    bool stockLineSeen = false;    // this scan met a recognised stock line
};

// Scans the voucher's lines and raises the posting flags (it never lowers
// them; LaPhieuNhapVatTu follows the last recognised stock line). Does
// nothing for a payment-order voucher. False when the lines cannot be read.
bool scanPostings(db::Session& s, const db::Database& finance, qint64 idct, const QString& loaiCT,
                 PostingFlags& flags);

// This machine's print settings, as the start-up read them and the menu
// switches them.
struct PrintChoices {
    bool a5Landscape = false;   // gInChungTuA5Ngang
    bool summary = false;       // gInPhieuTongHop
    bool paymentOrders = true;  // gInPhieuUNC
    bool onlyMultiLine = false; // gChiInPhieuNhieuDong
    QString lineTable;          // gBangChiTietCT; "" for chitietct
};

struct Settings {
    db::Session* session = nullptr;
    db::Database finance;   // the year's finance file
    db::Database reference; // the active reference file
    db::Database local;     // the machine's own reference file
    QString programFolder;
    bool a5Landscape = false;   // gInChungTuA5Ngang
    bool summary = false;       // gInPhieuTongHop
    bool paymentOrders = true;  // gInPhieuUNC
    bool onlyMultiLine = false; // gChiInPhieuNhieuDong
    QString lineTable = QStringLiteral("chitietct"); // gBangChiTietCT

    // The files and folder of the run's context; the print settings of this
    // machine as the window reads them now (the menu switches them while
    // windows are open): voucherprint::printChoices(), voucherprint_ui.h.
    static Settings from(const RunContext& run, const PrintChoices& choices);
};

enum class SlipKind { Receipt, Payment, StockReceipt, StockIssue, PaymentOrder, Withdrawal, Deposit, Journal, Summary };

struct Slip {
    SlipKind kind = SlipKind::Receipt;
    QString templatePath;   // full path of the layout
    QString a4TemplatePath; // journal vouchers: the A4 layout
    bool askA4 = false;     // journal vouchers: long enough to offer A4
    QString title;          // preview title; "" leaves the print control's own
    bool reset = false;     // the print control is reset first
    QMap<int, QString> formulas; // entry index -> "name = 'value'" ("" empties it)
    db::Session* session = nullptr;
    QString sql;            // rows the layout reads
    db::Params params;
    int windowLeft = 80, windowTop = 120;
    QString stepText;       // what the command is doing while this slip is made

    QString formula(int index) const { return formulas.value(index); }
    // Value of a formula as the layout gets it ("" when not set).
    QString value(const QString& name) const;
};

struct Plan {
    QList<Slip> slips;
    PostingFlags flags;      // the window's flags after the command
    QString failedStep;      // a failure while the data were gathered: its step text
    bool ok() const { return failedStep.isEmpty(); }
};

// Gathers every slip of the voucher. `flags` are the window's flags before the
// click (only LaPhieuNhapVatTu carries over); the result holds them as the
// command leaves them.
Plan buildPrintPlan(const VoucherHeader& header, const PostingFlags& flags, const Settings& settings);

// Text cuts of the slips (exposed for their tests).
struct ThreeParts {
    QString p1, p2, p3;
};
// Content cut: `w1` characters whole, else after the last blank within w1
// (after w1 itself when that blank lies before `minBlank` or there is none),
// then the remainder at `w2` the same way.
ThreeParts splitContent(const QString& text, int w1, int minBlank, int w2);
// Address of the payer: whole up to 85 characters, else cut near 85.
QPair<QString, QString> splitAddress(const QString& text);
// Amount in words with two blanks appended, cut near 65.
QPair<QString, QString> splitAmountInWords(const QString& words);
// Joins `value` to a list unless an entry equal to it (letter case ignored)
// is already there.
void appendDistinct(QString& list, const QString& value, const QString& sep);
// A formula entry that hands `value` to the layout exactly as typed.
QString formulaEntry(const QString& name, const QString& value);
// A payment-order layout named by a bank account: "brunc" + code + ".rpt" or a
// plain file name inside the report folder; "" when it names neither.
QString paymentOrderLayoutFile(const QString& reportFolder, const QString& mauUNC);
// The file of a folder whose name equals `name` ignoring letter case, or "".
QString findInFolder(const QString& folder, const QString& name);

} // namespace voucherprint
