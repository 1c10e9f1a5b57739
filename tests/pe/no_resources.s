# An image with code and import sections but no resources.
