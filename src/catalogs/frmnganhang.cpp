#include "catalogs/frmnganhang.h"
#include "catalogs/banks.h"
#include "core/carrymark.h"
#include "core/writecontext.h"
#include "lookup/codechecks.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/sortcode.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/text/vntext.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

frmnganhang::frmnganhang(const RunContext& run, QWidget* parent) : CatalogFrame(run, parent)
{
    setObjectName(QStringLiteral("frmnganhang"));
    Mtennganhang = addBox(QStringLiteral("Mtennganhang"), QStringLiteral("Tên ngân hàng, kho bạc"), 100, 0, 0);
    Mtentaikhoannganhang =
        addBox(QStringLiteral("Mtentaikhoannganhang"), QStringLiteral("Loại tiền hoặc tên TKNH"), 255, 0, 1);
    Msohieutaikhoannganhang =
        addBox(QStringLiteral("Msohieutaikhoannganhang"), QStringLiteral("Số hiệu tài khoản NH"), 50, 0, 2);
    Mchutat = addBox(QStringLiteral("Mchutat"), QStringLiteral("Chữ tắt"), 10, 0, 3);
    MmauUNC = addBox(QStringLiteral("MmauUNC"), QStringLiteral("Mẫu UNC"), 50, 0, 4);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFocusPolicy(Qt::NoFocus);
    entryGrid()->addWidget(Combo1, 2, 4);
    entryGrid()->setColumnStretch(0, 4);
    entryGrid()->setColumnStretch(1, 3);
    entryGrid()->setColumnStretch(2, 2);
    entryGrid()->setColumnStretch(3, 1);
    entryGrid()->setColumnStretch(4, 2);
    for (QLineEdit* b : {Mtennganhang, Mtentaikhoannganhang, Msohieutaikhoannganhang})
        cleanOnLeave(b);
    connect(Combo1, &QComboBox::textActivated, this, [this](const QString& name) {
        if (mode_ != WindowMode::View)
            MmauUNC->setText(name);
    });

    DBGrid1->addColumn(QStringLiteral("tennganhang"), QStringLiteral("Tên ngân hàng"), 240);
    DBGrid1->addColumn(QStringLiteral("tentaikhoannganhang"), QStringLiteral("Tên tài khoản NH, KB"), 180);
    DBGrid1->addColumn(QStringLiteral("Sohieutaikhoannganhang"), QStringLiteral("Số hiệu tài khoản NH, KB"), 160);
    DBGrid1->addColumn(QStringLiteral("chutat"), QStringLiteral("Chữ tắt"), 70);
    DBGrid1->addColumn(QStringLiteral("MauUNC"), QStringLiteral("Mẫu UNC"), 100);
    lbltrangthai->setText(QStringLiteral("xem danh sách ngân hàng, kho bạc"));
    resize(900, 480);
    Form_Load();
}

void frmnganhang::Form_Load()
{
    mode_ = WindowMode::View;
    Combo1->clear();
    const QDir dir(run().programFolder + QStringLiteral("/report"));
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name))
        if (f.toLower().startsWith(QLatin1String("brunc")))
            Combo1->addItem(f);
}

QString frmnganhang::viewCaption() const
{
    return QStringLiteral("Xem danh sách ngân hàng, kho bạc");
}

QString frmnganhang::addCaption() const
{
    return QStringLiteral("Nạp tên ngân hàng, kho bạc mới");
}

QString frmnganhang::editCaption() const
{
    return QStringLiteral("Sửa danh sách ngân hàng, kho bạc");
}

QList<QLineEdit*> frmnganhang::entryBoxes() const
{
    return {Mtennganhang, Mtentaikhoannganhang, Msohieutaikhoannganhang, Mchutat, MmauUNC};
}

void frmnganhang::showRow()
{
    Mtennganhang->setText(Data1->text(QStringLiteral("tennganhang")));
    Mtentaikhoannganhang->setText(Data1->text(QStringLiteral("tentaikhoannganhang")));
    Msohieutaikhoannganhang->setText(Data1->text(QStringLiteral("Sohieutaikhoannganhang")));
    Mchutat->setText(Data1->text(QStringLiteral("chutat")));
    MmauUNC->setText(Data1->text(QStringLiteral("MauUNC")));
}

void frmnganhang::beginAdd()
{
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(false);
    // A further account of the same bank needs only its own fields.
    for (QLineEdit* b : {Mtentaikhoannganhang, Msohieutaikhoannganhang, MmauUNC, Mchutat})
        b->clear();
    Mtennganhang->setFocus();
}

void frmnganhang::beginEdit()
{
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(false);
    Mtennganhang->setFocus();
}

bool frmnganhang::formatValid()
{
    // The layout is a file of the report folder, named without any folder.
    const QString name = MmauUNC->text().trimmed();
    if (name.isEmpty())
        return true;
    const QString folder = run().programFolder + QStringLiteral("/report");
    const bool plain = !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':') && name != QLatin1String(".") &&
                       name != QLatin1String("..");
    if (plain && QFileInfo(QDir(folder).filePath(name)).isFile())
        return true;
    showNotice(QStringLiteral("Mẫu UNC '") + name +
                     QStringLiteral("' không có trong thư mục report của chương trình. Hãy chọn một mẫu trong danh sách!"),
                 NoticeKind::Ok);
    selectBox(MmauUNC);
    return false;
}

void frmnganhang::save()
{
    const QString table = qualified(tableName());
    if (table.isEmpty())
        return;
    const bool adding = mode_ == WindowMode::New;
    QString message;
    if (Mtennganhang->text().trimmed().isEmpty())
        message = QStringLiteral("Phải điền nội dung ô tên ngân hàng, kho bạc, không được để ô trắng !");
    if (Mtentaikhoannganhang->text().trimmed().isEmpty())
        message = QStringLiteral(
            "Phải điền nội dung ô tên tài khoản (tiền gửi có kỳ hạn, tiền Việt, USD ...), không được để ô trắng !");
    if (Msohieutaikhoannganhang->text().trimmed().isEmpty())
        message = QStringLiteral("Phải điền nội dung ô số hiệu tài khoản ngân hàng, không được để ô trắng !");
    if (!message.isEmpty()) {
        showNotice(message, NoticeKind::Ok);
        return;
    }
    if (!formatValid())
        return;

    const QString oldName = Data1->text(QStringLiteral("tennganhang"));
    const QString oldNumber = Data1->text(QStringLiteral("Sohieutaikhoannganhang"));
    bool renaming = false;
    if (!adding) {
        const QStringList fields{QStringLiteral("tennganhang"), QStringLiteral("tentaikhoannganhang"),
                                 QStringLiteral("Sohieutaikhoannganhang"), QStringLiteral("chutat"),
                                 QStringLiteral("MauUNC")};
        const QList<QLineEdit*> boxes = entryBoxes();
        bool same = true;
        for (int i = 0; i < boxes.size(); ++i) {
            same = same && vntext::equalNoCase(boxes[i]->text(), Data1->text(fields[i]));
        }
        if (same) {
            backToView();
            return;
        }
        if ((!vntext::equalNoCase(Mtennganhang->text(), oldName) ||
             !vntext::equalNoCase(Msohieutaikhoannganhang->text(), oldNumber)) &&
            !lookup::KiemTraDaDung(run(), QStringLiteral("tennganhang"), oldName, QStringLiteral("SHtaikhoannganhang"), oldNumber)
                 .isEmpty()) {
            renaming = true;
            if (showNotice(QStringLiteral("Chú ý : Tên và số hiệu TK ngân hàng này đã được sử dụng trong phần kế toán!"
                                            "\r\n\r\nCó thực sự muốn ghi đĩa việc sửa đổi này không ?"),
                             NoticeKind::YesNo) != QLatin1String("yes"))
                return;
        }
    }
    const QString abbr = Mchutat->text().trimmed();
    if (rowCount() > 0 && !abbr.isEmpty() &&
        (adding || !vntext::equalNoCase(Mchutat->text(), Data1->text(QStringLiteral("chutat"))))) {
        const db::Recordset hit =
            query(QStringLiteral("SELECT chutat, tennganhang FROM %1 WHERE chutat = ? ORDER BY matt, id").arg(table), {abbr});
        if (hit.recordCount() > 0) {
            showNotice(QStringLiteral("Chữ tắt  '") + hit.valueAt(0, 0).toString() + QStringLiteral("'  đã dùng cho  '") +
                             hit.valueAt(0, 1).toString() + QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!"),
                         NoticeKind::Ok);
            selectBox(Mchutat, abbr.size());
            return;
        }
    }
    // Asked before anything is written: the row and the renamed pair go to
    // the files together, or neither.
    bool carry = false;
    if (renaming)
        carry = showNotice(QStringLiteral("Có muốn thay tên và số hiệu tài khoản ngân hàng này "
                                            "cho tài khoản cũ '") +
                                 oldName + QStringLiteral("' - '") + oldNumber +
                                 QStringLiteral("' đã có trong dữ liệu kế toán không?"),
                             NoticeKind::YesNo) == QLatin1String("yes");

    const banks::Row v{Mtennganhang->text(), Mtentaikhoannganhang->text(), Msohieutaikhoannganhang->text(),
                       MmauUNC->text(), Mchutat->text()};
    const banks::Rename rename{oldName, oldNumber};
    const catalogwrite::RowSaved r = banks::save(run(), adding ? 0 : currentId(), v, carry ? &rename : nullptr);
    if (!r.ok) {
        reportWriteError(r.message);
        return;
    }
    const qint64 id = r.id;
    if (carry)
        showNotice(QStringLiteral("Đã cập nhật xong!"), NoticeKind::Ok);
    requeryAndFind(id);
    backToView();
    // The year carried to the next: its balances now stand under the new
    // name.
    carrymark::tell(run(), r.staleCarry, QStringLiteral("Nội dung vừa cập nhật trong dữ liệu kế toán"));
}

void frmnganhang::deleteRow()
{
    if (rowCount() == 0 || !onRow()) {
        Mtennganhang->setFocus();
        return;
    }
    if (!lookup::KiemTraDaDung(run(), QStringLiteral("tennganhang"), Data1->text(QStringLiteral("tennganhang")),
                               QStringLiteral("SHtaikhoannganhang"), Data1->text(QStringLiteral("Sohieutaikhoannganhang")))
             .isEmpty() &&
        showNotice(QStringLiteral("Tài khoản ngân hàng này đã được sử dụng trong phần kế toán.\r\n\r\n"
                                    "Có thực sự muốn xoá tài khoản ngân hàng này không ?"),
                     NoticeKind::YesNo) != QLatin1String("yes")) {
        Mtennganhang->setFocus();
        return;
    }
    deleteCatalogRow();
}
