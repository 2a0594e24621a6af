# A compile that fails, as a compiler says it.
echo "/src/src/Buffer.cpp:40:12: error: 'size' was not declared in this scope"
exit 1
