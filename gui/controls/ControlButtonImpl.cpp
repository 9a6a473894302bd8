/*
 * Gives the hooks of the plain behaviour empty bodies, so that a derived behaviour overrides just
 * the events its role reacts to and ignores the rest.
 */
#include "gui/controls/ControlButtonImpl.h"

ControlButtonImpl::~ControlButtonImpl() = default;
void ControlButtonImpl::on_text_changed(const std::wstring&) { }
void ControlButtonImpl::on_visible_changed(bool) { }
void ControlButtonImpl::on_enabled_changed(bool) { }
void ControlButtonImpl::on_checked_changed(bool) { }
void ControlButtonImpl::on_click(const ClickInfo&) { }
void ControlButtonImpl::on_press(const Point&, bool) { }
void ControlButtonImpl::on_move(const Point&) { }
void ControlButtonImpl::on_release(const Point&, bool) { }
void ControlButtonImpl::reserved() { }
