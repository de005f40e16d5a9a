#pragma once

// The answer to a yes / no / cancel question.
enum class TAskAnswer { Yes, No, Cancel };
