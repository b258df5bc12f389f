// Nothing of its own: the target that makes a level's precompiled header (KavioLibrary.cmake).
