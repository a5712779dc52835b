// The help screens.
#pragma once

void ShowHelp();  // H
