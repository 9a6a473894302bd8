#pragma once
// The program's folder as the build makes it, installed where the device keeps the program, so the
// readers find it through "%app_path%" as the player does.
#include <string>

void install_program_folder();
std::wstring program_file(const std::wstring& name);
