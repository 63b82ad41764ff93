// The asset window's save and delete buttons: the questions and messages
// around the asset writers.
#include "assets/frmTSCD.h"

#include "assets/assetscratch.h"
#include "assets/assetwriter.h"
#include "assets/depreciation.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "ui/frmtbao.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// The notice of a long recomputation, its count rewritten per asset.
assets::Progress progressNotice(const QString& text)
{
    return [text](int i, int) {
        const QString t = text + QStringLiteral("\r\n\r\nTài sản ") + QString::number(i);
        if (i == 1)
            HienThongBao(t, QStringLiteral("thong bao"));
        else
            CapNhatThongBao(t);
    };
}

} // namespace

void frmTSCD::cmdUpdate_Click()
{
    if (!inEditMode())
        return;
    if (inDepreciationMode())
        ghiBangHaoMon();
    else
        saveCurrentAsset();
}

void frmTSCD::saveCurrentAsset()
{
    SharedState& g = G();
    const bool moi = windowMode() == WindowMode::New;
    forms::DataGrid* grid = luoiHienTai();
    grid->commitEdit();
    duLieuHienTai()->updateRecord();
    Data1.updateRecord();
    const WriteContext c = ctx();
    const QList<vouchers::Row> hs = vouchers::readRows(
        c.db(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(c.work.qualify(QStringLiteral("TSCDtemp"))));
    const QString loi = assets::checkAsset(hs.value(0), moi);
    if (!loi.isEmpty()) {
        HienThongBao(loi, QStringLiteral("ok"));
        return;
    }
    const WriteResult r = assets::saveAsset(c, moi, bangHienTai(), g.gIdBanGhiCu);
    if (!r.ok) {
        HienThongBao(r.message, QStringLiteral("ok"));
        return;
    }
    g.gIdBanGhiCu = r.id;
    Txtchedorieng = QStringLiteral("xem");
    openAssetList(listQuery, listParams);
    if (Data1.recordCount() > 0 && !Data1.findFirst(QStringLiteral("ID"), r.id))
        Data1.moveLast();
    if (duLieuHienTai()->recordCount() > 0)
        duLieuHienTai()->moveLast();
    DatCheDoTaiSan(QStringLiteral("xem"));
    NapDanhSachLocTaiSan();
}

void frmTSCD::ghiBangHaoMon()
{
    SharedState& g = G();
    const WriteContext c = ctx();
    DBGridhaomon->commitEdit();
    Data1.updateRecord();
    assets::CapNhatSoHaoMonTam(c);
    if (assets::clearWrongDepreciation(c) > 0) {
        Data1.requery();
        TinhTongHaoMon(QStringLiteral("haomontscdtemp"));
        HienThongBao(QStringLiteral("Một số tài sản đã tính số hao mòn vượt quá giá trị còn lại hoặc là số âm!\r\n\r\n"
                                    "Các số hao mòn tính sai này đã bị xoá về 0, cần kiểm tra lại!"),
                     QStringLiteral("ok"));
        return;
    }
    const bool sua = windowMode() == WindowMode::Edit;
    const QString nam = Combonamhaomon->currentText();
    if (!assets::isValidYear(nam))
        return;
    bool lap = false;
    if (!sua)
        lap = HienThongBao(QStringLiteral("Có muốn lập chứng từ tính hao mòn cho năm ") + g.gNamLamViec +
                               QStringLiteral(" không?"),
                           QStringLiteral("yesno")) == QLatin1String("yes");
    else if (nam == g.gNamLamViec)
        lap = HienThongBao(QStringLiteral("Có muốn sửa lại chứng từ tính hao mòn cho năm ") + nam + QStringLiteral(" không?"),
                           QStringLiteral("yesno")) == QLatin1String("yes");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const assets::DepreciationResult r =
        assets::saveDepreciation(c, nam, sua, lap, progressNotice(QStringLiteral("Đang cập nhật hao mòn vào dữ liệu tài sản...")));
    QApplication::restoreOverrideCursor();
    DongThongBao();
    if (!r.ok) {
        HienThongBao(r.message, QStringLiteral("ok"));
        return;
    }
    if (r.assets > 0)
        HienThongBao(QStringLiteral("Đã cập nhật xong hao mòn vào dữ liệu tài sản!"), QStringLiteral("ok"));
    if (sua && nam != g.gNamLamViec)
        HienThongBao(QStringLiteral("Cần kiểm tra, sửa lại chứng từ tính hao mòn của năm ") + nam, QStringLiteral("ok"));
    Txtchedorieng = QStringLiteral("xem");
    NapNamHaoMon();
    Combonamhaomon->setEditText(nam);
    NapDanhSachTaiSan();
    DatCheDoTaiSan(QStringLiteral("xem"));
    carrymark::tell(r.staleCarry, QStringLiteral("Chứng từ tính hao mòn vừa ghi"));
}

void frmTSCD::cmdDelete_Click()
{
    if (inEditMode()) {
        if (inDepreciationMode())
            return;
        XoaDongChiTietTaiSan();
        if (chiTiet_ == 0) {
            Data1.updateRecord();
            assets::TinhLaiTam(ctx(), Txtchedorieng);
            dangTinh_ = true;
            DatachitietNGHM.requery();
            Data1.requery();
            dangTinh_ = false;
        }
        return;
    }
    if (inDepreciationMode())
        xoaBangHaoMon();
    else
        deleteCurrentAsset();
}

void frmTSCD::deleteCurrentAsset()
{
    if (Data1.recordCount() == 0 || Data1.absolutePosition() < 0) {
        Txttents->setFocus();
        return;
    }
    if (HienThongBao(QStringLiteral("Có thực sự muốn xoá bản ghi này không ?"), QStringLiteral("yesno")) !=
        QLatin1String("yes"))
        return;
    const int pos = Data1.absolutePosition();
    const WriteResult r = assets::deleteAsset(ctx(), Data1.value(QStringLiteral("ID")).toLongLong());
    if (!r.ok) {
        HienThongBao(r.message, QStringLiteral("ok"));
        return;
    }
    Data1.refresh();
    if (Data1.recordCount() == 0) {
        cmdsua->setEnabled(false);
        Data1_Reposition();
    } else {
        Data1.setAbsolutePosition(qMin(pos, Data1.recordCount() - 1));
    }
    NapDanhSachLocTaiSan();
}

void frmTSCD::xoaBangHaoMon()
{
    SharedState& g = G();
    const WriteContext c = ctx();
    const QString nam = Combonamhaomon->currentText();
    if (nam.isEmpty() || !assets::isValidYear(nam))
        return;
    const QString tuChoi = assets::depreciationDeleteRefusal(c, nam);
    if (!tuChoi.isEmpty()) {
        HienThongBao(tuChoi, QStringLiteral("ok"));
        return;
    }
    if (HienThongBao(QStringLiteral("Có thực sự muốn xoá bảng tính hao mòn năm ") + nam + QStringLiteral(" không ?"),
                     QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    const bool coTaiSan = !assets::assetsDepreciatedIn(c, nam).isEmpty();
    const bool xoaCT = coTaiSan && nam == g.gNamLamViec &&
                       HienThongBao(QStringLiteral("Có muốn xoá chứng từ tính hao mòn của năm ") + nam +
                                        QStringLiteral(" không?"),
                                    QStringLiteral("yesno")) == QLatin1String("yes");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const assets::DepreciationResult r =
        assets::deleteDepreciation(c, nam, xoaCT, progressNotice(QStringLiteral("Đang cập nhật dữ liệu tài sản sau khi xoá hao mòn...")));
    QApplication::restoreOverrideCursor();
    DongThongBao();
    if (!r.ok) {
        HienThongBao(r.message, QStringLiteral("ok"));
        return;
    }
    if (r.assets > 0)
        HienThongBao(QStringLiteral("Đã xoá bảng hao mòn năm ") + nam + QStringLiteral(" và cập nhật lại dữ liệu tài sản!"),
                     QStringLiteral("ok"));
    NapNamHaoMon();
    NapDanhSachTaiSan();
    carrymark::tell(r.staleCarry, QStringLiteral("Chứng từ tính hao mòn vừa xoá"));
}
