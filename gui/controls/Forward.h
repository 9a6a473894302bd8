#pragma once

// Forward declarations of the control framework's types, so headers include little.

#include <cstdint>

class Canvas;
class Container;
class Control;
class ControlListener;
class Cursor;
class Font;
class Form;
class MenuItem;
class Picture;
class Properties;

struct CellClick;
struct CellEdit;
struct ClickInfo;
struct HeaderClick;
struct Point;

// The framework's key numbers (the device facts define the values).
enum KeyCode : std::uint32_t;
