/*
 * Turns vehicle condition records into report items laid out in millimetres. Each vehicle becomes
 * one block, with a scaled drawing and its numbered marks on the left and a column of text on the
 * right, filled from top to bottom by a running y. The numbers in the boxes match those in the
 * written list, which ties the two halves together. The blocks then go to the composer in order,
 * between a shared heading and the signatures under the last vehicle.
 */
#include "conditionprint.h"
#include "vehicledrawing.h"

namespace ConditionPrint {

// A negative level has no bar to draw, so only its wording follows the label. Otherwise the two
// runs of squares add up to fullTank: with a fullTank of 8, a level of 3 gives three filled and
// five hollow.
QString fuelLine(int eighths)
{
    if (eighths < 0)
        return QStringLiteral("油量：") + Condition::fuelText(eighths);
    return QStringLiteral("油量：") + QString(eighths, QChar(0x25A0)) + QString(Condition::fullTank - eighths, QChar(0x25A1))
        + QLatin1Char(' ') + Condition::fuelText(eighths);
}

// Coordinates count from the block's own corner. The text column starts at 76 mm, so width must be
// well above that; a content width of 180 leaves 104 mm for text.
ReportBlock vehicleBlock(const Condition::VehicleCondition &c, double width, bool back, const QStringList &signatures)
{
    ReportBlock block;
    const double drawingWidth = 72;
    // One factor serves both directions, so the drawing keeps its proportions; a canvas 144 units
    // wide would be scaled by 0.5.
    const double scale = drawingWidth / VehicleDrawing::canvas().width();
    const double drawingHeight = VehicleDrawing::canvas().height() * scale;
    block.rectangle(QRectF(0, 0, drawingWidth, drawingHeight), 0.2);
    for (const VehicleDrawing::View &view : VehicleDrawing::views()) {
        // Strokes are polylines: n points give n - 1 segments, and a single point draws nothing.
        for (const QList<QPointF> &stroke : view.strokes)
            for (int i = 1; i < stroke.size(); ++i)
                block.line(VehicleDrawing::toCanvas(view, stroke.at(i - 1)) * scale,
                    VehicleDrawing::toCanvas(view, stroke.at(i)) * scale, 0.15);
        block.text(QRectF(view.label.topLeft() * scale, view.label.size() * scale), view.name,
            ReportTextStyle::of(4, false, VehicleDrawing::labelAlignment(view) | Qt::AlignVCenter));
    }
    // Millimetres on paper, not scaled with the canvas, so the box keeps fitting its 7-point
    // number.
    const double side = 3.8;
    for (const Condition::Mark &m : c.marks) {
        const VehicleDrawing::View *view = VehicleDrawing::view(m.view);
        // A mark on an unknown view gets no box here, but the written list below still names it.
        if (!view)
            continue;
        const QPointF at = VehicleDrawing::toCanvas(*view, m.at) * scale;
        const QRectF box(at.x() - side / 2, at.y() - side / 2, side, side);
        ReportItem &number = block.text(box, QString::number(m.number), ReportTextStyle::of(7, true, Qt::AlignCenter),
            ReportItem::FrameAll, m.fresh ? QStringLiteral("freshMark") : QStringLiteral("mark"));
        // Set before another item is added, because a growing QList may move its items and leave
        // the reference dangling.
        number.lineWidth = m.fresh ? 0.6 : 0.25;
        // A new mark gets a second box around it, which reads on a black-and-white printout too.
        if (m.fresh)
            block.rectangle(box.adjusted(-0.8, -0.8, 0.8, 0.8), 0.3);
    }

    const double x = drawingWidth + 4;
    const double textWidth = width - x;
    const ReportTextStyle style = ReportTextStyle::of(9);
    double y = 0;
    // Places one wrapped paragraph at y and moves y below it, so the order of the calls is the
    // order on paper. The height is measured with the same wrapped style that is placed; short
    // texts still take 4.6 mm.
    const auto line = [&](const QString &text, const QString &role, const ReportTextStyle &s) {
        ReportTextStyle wrapped = s;
        wrapped.wrap = true;
        const double h = std::max(4.6, ReportComposer::textHeight(text, wrapped, ReportFonts::sans(), textWidth) + 0.6);
        block.text(QRectF(x, y, textWidth, h), text, wrapped, ReportItem::NoFrame, role);
        y += h;
    };
    // A null mileage means it was not recorded, which is kept apart from a reading of 0.
    line(QStringLiteral("车牌号：") + c.plate + QStringLiteral("　　里程：")
            + (c.mileage.isNull() ? QStringLiteral("未记录")
                                  : QString::number(c.mileage.toDouble(), 'f', 0) + QStringLiteral("公里")),
        QStringLiteral("conditionPlate"), ReportTextStyle::of(10, true));
    line(fuelLine(c.fuel), QStringLiteral("conditionFuel"), style);
    QStringList marks;
    // The four strings go into one arg call, which fills them in a single pass, so a "%1" typed in
    // a note stays as it is. Number 3 with a note reads "3 kind(view) note", plus the tag when it
    // is fresh and back is set.
    for (const Condition::Mark &m : c.marks)
        marks << QStringLiteral("%1 %2(%3)%4%5")
                     .arg(m.number)
                     .arg(m.kind, m.view, m.note.isEmpty() ? QString() : QStringLiteral(" ") + m.note,
                         back && m.fresh ? QStringLiteral("［新增］") : QString());
    line(QStringLiteral("车损标记：") + (marks.isEmpty() ? QStringLiteral("无") : marks.join(QStringLiteral("；"))),
        QStringLiteral("conditionMarks"), ReportTextStyle::of(8));
    QStringList charges;
    // Charges belong to the return only, and one that does not exceed an empty Money is left out.
    if (back && c.fuelCharge > Money())
        charges << QStringLiteral("油费：") + c.fuelCharge.toString(0) + QStringLiteral("元");
    if (back && c.damage > Money())
        charges << QStringLiteral("车损赔偿：") + c.damage.toString(0) + QStringLiteral("元");
    if (!charges.isEmpty())
        line(charges.join(QStringLiteral("　　")), QStringLiteral("conditionCharge"), style);
    QStringList more;
    if (!c.photos.isEmpty())
        more << QStringLiteral("照片：%1张").arg(c.photos.size());
    if (!c.remark.trimmed().isEmpty())
        more << QStringLiteral("备注：") + c.remark.trimmed();
    if (!more.isEmpty())
        line(more.join(QStringLiteral("　　")), QStringLiteral("conditionRemark"), style);
    // The signatures side by side close the right column, level with the drawing's foot where
    // there is room.
    const ReportTextStyle signing = ReportTextStyle::of(10);
    const double signingHeight = 8;
    if (!signatures.isEmpty()) {
        // Short text drops the signatures to the drawing's foot; longer text pushes them down, at
        // least 2 mm below it.
        y = std::max(y + 2, drawingHeight - signingHeight);
        const double column = textWidth / signatures.size();
        for (int i = 0; i < signatures.size(); ++i) {
            const double left = x + i * column;
            const double label = ReportComposer::textWidth(signatures.at(i), signing, ReportFonts::sans()) + 1;
            block.text(QRectF(left, y, label, signingHeight - 1), signatures.at(i), signing, ReportItem::NoFrame,
                QStringLiteral("signature"));
            // The rule starts after the measured label and stops 3 mm short of the next column.
            // Two signatures in 104 mm get 52 mm each.
            block.line(QPointF(left + label, y + signingHeight - 1.5), QPointF(left + column - 3, y + signingHeight - 1.5), 0.2);
        }
        y += signingHeight;
    }
    // The taller half decides the height, since either the drawing or the text may reach further
    // down.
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
    if (back)
        composer.addText(QStringLiteral("单框标记为出车时已有，双框标记为还车时新增。"), ReportTextStyle::of(8),
            QStringLiteral("conditionLegend"));
    composer.addSpace(1);
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        // Only the last vehicle carries signatures, so the parties sign once for the whole list.
        const bool last = i == conditions.size() - 1;
        composer.addBlock(vehicleBlock(conditions.at(i), composer.contentWidth(), back, last ? signatures : QStringList()));
        composer.addSpace(2);
    }
}

} // namespace ConditionPrint
