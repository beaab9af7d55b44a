#pragma once
// plotfile
