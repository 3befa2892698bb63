#include "conditionprint.h"
#include "vehicledrawing.h"

namespace ConditionPrint {

QString fuelLine(int eighths)
{
    if (eighths < 0)
        return QStringLiteral("油量：") + Condition::fuelText(eighths);
    return QStringLiteral("油量：") + QString(eighths, QChar(0x25A0)) + QString(Condition::fullTank - eighths, QChar(0x25A1))
        + QLatin1Char(' ') + Condition::fuelText(eighths);
}

ReportBlock vehicleBlock(const Condition::VehicleCondition &c, double width, bool back)
{
    ReportBlock block;
    const double drawingWidth = 72;
    const double scale = drawingWidth / VehicleDrawing::canvas().width();
    const double drawingHeight = VehicleDrawing::canvas().height() * scale;
    block.rectangle(QRectF(0, 0, drawingWidth, drawingHeight), 0.2);
    for (const VehicleDrawing::View &view : VehicleDrawing::views()) {
        for (const QList<QPointF> &stroke : view.strokes)
            for (int i = 1; i < stroke.size(); ++i)
                block.line(VehicleDrawing::toCanvas(view, stroke.at(i - 1)) * scale,
                    VehicleDrawing::toCanvas(view, stroke.at(i)) * scale, 0.15);
        const QRectF area(view.area.topLeft() * scale, view.area.size() * scale);
        block.text(QRectF(area.left(), area.top(), 10, 3), view.name, ReportTextStyle::of(5));
    }
    const double side = 3.8;
    for (const Condition::Mark &m : c.marks) {
        const VehicleDrawing::View *view = VehicleDrawing::view(m.view);
        if (!view)
            continue;
        const QPointF at = VehicleDrawing::toCanvas(*view, m.at) * scale;
        const QRectF box(at.x() - side / 2, at.y() - side / 2, side, side);
        ReportItem &number = block.text(box, QString::number(m.number), ReportTextStyle::of(7, true, Qt::AlignCenter),
            ReportItem::FrameAll, m.fresh ? QStringLiteral("freshMark") : QStringLiteral("mark"));
        number.lineWidth = m.fresh ? 0.6 : 0.25;
        // A new mark gets a second box around it, which reads on a black-and-white printout too.
        if (m.fresh)
            block.rectangle(box.adjusted(-0.8, -0.8, 0.8, 0.8), 0.3);
    }

    const double x = drawingWidth + 4;
    const double textWidth = width - x;
    const ReportTextStyle style = ReportTextStyle::of(9);
    double y = 0;
    const auto line = [&](const QString &text, const QString &role, const ReportTextStyle &s) {
        ReportTextStyle wrapped = s;
        wrapped.wrap = true;
        const double h = std::max(4.6, ReportComposer::textHeight(text, wrapped, ReportFonts::sans(), textWidth) + 0.6);
        block.text(QRectF(x, y, textWidth, h), text, wrapped, ReportItem::NoFrame, role);
        y += h;
    };
    line(QStringLiteral("车牌号：") + c.plate, QStringLiteral("conditionPlate"), ReportTextStyle::of(10, true));
    line(fuelLine(c.fuel), QStringLiteral("conditionFuel"), style);
    line(QStringLiteral("里程：")
            + (c.mileage.isNull() ? QStringLiteral("未记录")
                                  : QString::number(c.mileage.toDouble(), 'f', 0) + QStringLiteral("公里")),
        QStringLiteral("conditionMileage"), style);
    if (c.marks.isEmpty())
        line(QStringLiteral("车损标记：无"), QStringLiteral("conditionMarks"), style);
    for (const Condition::Mark &m : c.marks)
        line(QStringLiteral("%1%2 %3(%4)%5")
                 .arg(back && m.fresh ? QStringLiteral("［新增］") : QString())
                 .arg(m.number)
                 .arg(m.kind, m.view, m.note.isEmpty() ? QString() : QStringLiteral(" ") + m.note),
            QStringLiteral("conditionMarks"), ReportTextStyle::of(8, back && m.fresh));
    if (back && c.fuelCharge > Money())
        line(
            QStringLiteral("油费：") + c.fuelCharge.toString(0) + QStringLiteral("元"), QStringLiteral("conditionCharge"), style);
    if (back && c.damage > Money())
        line(
            QStringLiteral("车损赔偿：") + c.damage.toString(0) + QStringLiteral("元"), QStringLiteral("conditionCharge"), style);
    if (!c.remark.trimmed().isEmpty())
        line(QStringLiteral("备注：") + c.remark.trimmed(), QStringLiteral("conditionRemark"), style);
    if (!c.photos.isEmpty())
        line(QStringLiteral("照片：%1张").arg(c.photos.size()), QStringLiteral("conditionPhotos"), style);
    block.height = std::max(drawingHeight, y) + 1;
    return block;
}

void add(ReportComposer &composer, const QString &heading, const QList<Condition::VehicleCondition> &conditions, bool back,
    const QStringList &signatures)
{
    if (conditions.isEmpty())
        return;
    composer.addSpace(2);
    composer.addText(heading, ReportTextStyle::of(11, true), QStringLiteral("conditionHeading"));
    composer.addSpace(1);
    for (const Condition::VehicleCondition &c : conditions) {
        composer.addBlock(vehicleBlock(c, composer.contentWidth(), back));
        composer.addSpace(2);
    }
    if (back)
        composer.addText(QStringLiteral("单框标记为出车时已有，双框标记为还车时新增。"), ReportTextStyle::of(8),
            QStringLiteral("conditionLegend"));
    ReportBlock signing;
    const double column = composer.contentWidth() / std::max<qsizetype>(1, signatures.size());
    const ReportTextStyle style = ReportTextStyle::of(10);
    for (int i = 0; i < signatures.size(); ++i) {
        const double label = ReportComposer::textWidth(signatures.at(i), style, ReportFonts::sans()) + 2;
        signing.text(QRectF(i * column, 2, label, 6), signatures.at(i), style, ReportItem::NoFrame, QStringLiteral("signature"));
        signing.line(QPointF(i * column + label, 8), QPointF((i + 1) * column - 6, 8), 0.2);
    }
    signing.height = 9;
    composer.addBlock(signing);
}

} // namespace ConditionPrint
