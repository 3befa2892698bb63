#pragma once

#include <QWidget>

// The fuel level in eighths as a gauge: eight segments from E to F; a click on a segment fills
// the tank up to it, a click on E empties it, the arrow keys move by an eighth. -1 is "not
// recorded" (nothing filled, the level written under the gauge).
class FuelGauge : public QWidget
{
    Q_OBJECT
public:
    explicit FuelGauge(QWidget *parent = nullptr);

    int level() const { return m_level; }
    void setLevel(int eighths);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // The level a click at the point gives.
    int levelAt(const QPointF &point) const;

    QSize sizeHint() const override { return {300, 56}; }
    QSize minimumSizeHint() const override { return {220, 50}; }

signals:
    void levelChanged(int eighths);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF segment(int index) const;
    int m_level = -1;
    bool m_readOnly = false;
};
