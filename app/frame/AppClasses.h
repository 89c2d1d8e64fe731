#pragma once

// Registers with ui::ClassRegistry every class the app creates by name: the application
// delegate, the four tab root screens that the tab list names, and the login screen.
void registerAppClasses();
