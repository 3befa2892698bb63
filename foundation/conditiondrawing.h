#pragma once

#include "vehiclecondition.h"

#include <QWidget>

// The drawing of the vehicle with its damage marks (VehicleDrawing's five views). A click on a
// view places a mark of the chosen kind there; a click on a mark that may be changed removes it.
// Marks found at hand-over are drawn in blue, marks new at return in red.
class ConditionDrawing : public QWidget
{
    Q_OBJECT
public:
    explicit ConditionDrawing(QWidget *parent = nullptr);

    void setMarks(const QList<Condition::Mark> &marks);
    QList<Condition::Mark> marks() const { return m_marks; }
    // Off: the drawing only shows its marks (the register, a record already stored).
    void setEditable(bool editable) { m_editable = editable; }
    // At return the hand-over's marks stay and every mark placed is new.
    void setReturnStage(bool back) { m_back = back; }
    void setKind(const QString &kind) { m_kind = kind; }

    // A click at a point of the widget: places or removes a mark. True when the marks changed.
    bool clickAt(const QPointF &point);
    // Where the mark is drawn on the widget (for tests and the mouse).
    QPointF pointOf(const Condition::Mark &mark) const;

    QSize sizeHint() const override { return {620, 350}; }
    QSize minimumSizeHint() const override { return {372, 204}; }

    static QColor carriedColor() { return QColor(0x15, 0x65, 0xc0); }
    static QColor freshColor() { return QColor(0xd3, 0x2f, 0x2f); }

signals:
    void marksChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Canvas units to widget pixels, the drawing centred with its proportions kept.
    QTransform toWidget() const;
    double markRadius() const;

    QList<Condition::Mark> m_marks;
    bool m_editable = true;
    bool m_back = false;
    QString m_kind = Condition::markKinds().first();
};
