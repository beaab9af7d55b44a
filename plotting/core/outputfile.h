#pragma once
// outputfile
