/*
 * Keeps the value, its text and its bounds in step: changing a bound runs the virtual setValue
 * again with the current value.
 */
#include "ui/NumberInputBase.h"

#include "ui/WidgetUtil.h"

void NumberInputBase::setMinimumValue(int value) {
    m_minimum = value;
    setValue(m_value);
}

void NumberInputBase::setMaximumValue(int value) {
    m_maximum = value;
    setValue(m_value);
}

void NumberInputBase::setValue(int value) {
    m_value = value;
    WidgetUtil::setTextNumber(m_valueText, value);
}

void NumberInputBase::report(int value) const {
    if (m_callback) m_callback(value);
}
