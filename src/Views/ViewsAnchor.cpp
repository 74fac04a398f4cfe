// Gives the module's library a translation unit of its own even before it has C++ helpers.
